#pragma once

// Kinds of log entry, in the order the log's type column knows them.
enum TLogType { ltInfo, ltWarning, ltError, ltDebug, ltEvent, ltStatus };
