#include "ui/pointer_value.h"

#include <QMetaObject>

#include "interp/fktint.h"
#include "plot/curve_family.h"

namespace orvana {

PointerValue::PointerValue(QObject* parent) : QObject(parent), thread_([this] { Run(); }) {}

PointerValue::~PointerValue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  giveUp_.store(1);
  wake_.notify_one();
  thread_.join();
}

void PointerValue::SetEquation(const std::string& equation, const UserDefinitions& definitions) {
  const std::lock_guard lock(mutex_);
  next_.Equation = SampledEquation(equation);
  next_.Definitions = definitions;
}

void PointerValue::SetParameter(double p) {
  const std::lock_guard lock(mutex_);
  next_.P = p;
}

void PointerValue::Request(double x, double y) {
  {
    const std::lock_guard lock(mutex_);
    next_.X = x;
    next_.Y = y;
    pending_ = true;
  }
  giveUp_.store(1);
  wake_.notify_one();
}

void PointerValue::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return pending_ || stopping_; });
      if (stopping_) return;
      job = next_;
      pending_ = false;
      giveUp_.store(0);
    }
    Evaluate(job);
  }
}

// The equation is compiled, and the definitions applied, only when they
// change; P and the error code are set anew for every value, since a ";"
// or a failure of the last one must not carry over.
void PointerValue::Evaluate(const Job& job) {
  InterpreterGlobals& g = g_;
  try {
    g.Interrupt = &giveUp_;
    if (!applied_ || applied_->Functions != job.Definitions.Functions ||
        applied_->Constants != job.Definitions.Constants) {
      applied_.reset();
      ApplyUserDefinitions(job.Definitions, g, &giveUp_);
      // A constant given up reads 0: apply them again next time.
      if (giveUp_.load() != 0) return;
      applied_ = job.Definitions;
    }
    if (!compiled_ || compiledText_ != job.Equation) {
      compiled_.emplace(job.Equation);
      compiledText_ = job.Equation;
    }
    g.ParamP = job.P;
    g.VarQ = job.Y;
    g.EvalError = 0;
    const double value = compiled_->Evaluate(job.X, g);
    const int error = g.EvalError;
    QMetaObject::invokeMethod(
        this, [this, job, value, error] { emit Evaluated(job.X, job.Y, value, error); }, Qt::QueuedConnection);
  } catch (const EvaluationInterrupted&) {
    // a newer request, or the end
  }
}

}  // namespace orvana
