#pragma once

#include <QString>
#include <string>

// The current language's texts that the main window builds in code.
namespace MainTexts {
// A text container key's text.
QString Container(const char* _Key);
// A language constant's text.
QString Constant(const char* _Name);
// A key that the core reports (a failure key, a remoter event): its constant's text when the language
// has one, else the key's text unchanged.
QString Reported(const std::string& _Key);
} // namespace MainTexts
