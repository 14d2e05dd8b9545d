#pragma once

// The columns of the terminal on _Descriptor, else COLUMNS, else 80.
int TerminalWidth(int _Descriptor);
