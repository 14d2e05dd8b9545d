#include "ui/Localization.h"

void InitLocalization() {}

void ApplyLocalization() {}
