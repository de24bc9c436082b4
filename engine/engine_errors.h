#pragma once

#include "engine/rules/download_offer.h"
#include "engine/rules/navigation_tracker.h"
#include "engine/rules/problem_page.h"

typedef struct _GError GError;

// What each error the engine reports means to the pane: the one place where
// the engine's words for a failure become the program's.
namespace engine {

// How a load ended, when the pane made the address a download (`saved`) or
// not. The engine reports the same interruption when a move of the page's
// that the pane refused cancels the load under way: that is a cancel.
NavigationTracker::End load_end(const GError* error, bool saved);

// The problem a load that failed shows.
Problem load_problem(const GError* error);

// How a download the engine gave up on ended.
DownloadEnd download_end(const GError* error);

}  // namespace engine
