/*
 * Asks the terminal first, then takes COLUMNS if it begins with a positive number, and otherwise
 * settles for 80.
 */
#include "cli/TerminalWidth.h"

#include <cstdlib>
#include <string>
#include <sys/ioctl.h>

int TerminalWidth(int _Descriptor) {
    winsize size{};
    if (ioctl(_Descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    if (const char* columns = std::getenv("COLUMNS")) {
        const int value = std::atoi(columns);
        if (value > 0) {
            return value;
        }
    }
    return 80;
}
