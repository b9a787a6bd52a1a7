// orvana-cli's standard output, written through a buffer of its own that
// keeps the system's reason for the first write that failed: the C
// library's stream forgets it by the time the output is flushed, and a full
// disk would be reported without a reason.
#pragma once

namespace orvana::cli {

// Makes std::cout write through that buffer; call before any output.
void UseOwnStandardOutput();

// Writes what is buffered. False once any write failed; nothing more is
// written after that.
bool FlushStandardOutput();

// The errno of the first failed write, 0 when none failed.
int StandardOutputError();

}  // namespace orvana::cli
