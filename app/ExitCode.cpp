/*
 * Holds the exit code; the last value set wins.
 */
#include "app/Commands.h"

namespace cabin::app {
namespace {
int gExitCode = 0;
}
void SetExitCode(int code) { gExitCode = code; }
int ExitCode() { return gExitCode; }
}  // namespace cabin::app
