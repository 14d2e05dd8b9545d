#pragma once

#include <QString>

class QLineEdit;

// The filter box above a list: a line edit with a clear button.
namespace FilterBox {
QLineEdit* Create(const char* _Name);
// The hint and the accessible names of the box and its clear button, in the current language.
void Retext(QLineEdit* _Box, const QString& _Hint, const QString& _AccessibleName);
} // namespace FilterBox
