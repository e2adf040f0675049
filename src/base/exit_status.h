// The program's exit statuses, every one of them: what `main` returns, the
// commands of the command line give and the console ends the program with.
// A command that answers for several things gives the highest of their
// statuses, so they are ordered by how much is wrong.
#pragma once

namespace tarbik {

enum ExitStatus : int {
    // Done: the program ended through its farewell, the characters were
    // written, every sheet or row checked follows the rules and has its time.
    kExitDone = 0,
    // Done, but not well: a sheet or row does not follow the rules or no
    // time gives it; the output cannot be written; the console cannot be
    // used or its keyboard is gone.
    kExitFailed = 1,
    // Refused: an argument the program does not take; a file that is not a
    // sheet or row, or that cannot be read.
    kExitRefused = 2,
    // Ended by the user with Ctrl-C (Ctrl-Break on Windows).
    kExitBreak = 255,
};

}  // namespace tarbik
