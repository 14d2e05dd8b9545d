#pragma once

#include <string>

class TCliSession;

// The connected module's UID as it answers the query for it; empty, with the reason on standard error,
// when no answer came.
std::string QueryModuleUID(TCliSession& _Session);
