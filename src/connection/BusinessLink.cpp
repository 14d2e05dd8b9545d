/*
 * Holds the process-wide pointer to the business manager, null until one is set.
 */
#include "connection/BusinessLink.h"

std::atomic<TBusinessLink*> g_BusinessManager{nullptr};
