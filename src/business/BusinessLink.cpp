/*
 * Defines the global link to the business manager, null at first.
 */
#include "business/BusinessLink.h"

std::atomic<TBusinessLink*> g_BusinessManager{nullptr};
