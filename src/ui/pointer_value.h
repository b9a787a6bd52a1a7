// F(X, Y) at the pointer for the status line, on a thread of its own with
// interpreter state of its own: the drawing owns the program's state while
// it runs, and an equation may take seconds for one value.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "interp/compiled.h"
#include "interp/fktint.h"
#include "plot/user_definitions.h"

namespace orvana {

class PointerValue : public QObject {
  Q_OBJECT

 public:
  explicit PointerValue(QObject* parent = nullptr);
  ~PointerValue() override;

  // What the values are of: the equation as typed (Windows-1252), the user
  // definitions and P, as the drawing shown had them.
  void SetEquation(const std::string& equation, const UserDefinitions& definitions);
  void SetParameter(double p);
  // Asks for F at (x, y). Only the latest request counts: one still being
  // computed is given up.
  void Request(double x, double y);

 signals:
  void Evaluated(double x, double y, double value, int error);

 private:
  struct Job {
    std::string Equation;  // with Y read as Q
    UserDefinitions Definitions;
    double P = 0;
    double X = 0;
    double Y = 0;
  };

  void Run();
  void Evaluate(const Job& job);

  std::mutex mutex_;
  std::condition_variable wake_;
  Job next_;               // under mutex_
  bool pending_ = false;   // under mutex_
  bool stopping_ = false;  // under mutex_
  std::atomic<std::uint8_t> giveUp_{0};
  // The thread's own.
  InterpreterGlobals g_;
  std::optional<UserDefinitions> applied_;
  std::string compiledText_;
  std::optional<CompiledExpression> compiled_;
  std::thread thread_;  // last: starts when everything above is made
};

}  // namespace orvana
