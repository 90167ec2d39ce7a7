/** @file PathDebugView.cpp The installed debug view of the path search. */
#include "tacticai/path/PathDebugView.h"

namespace AI::Path {

namespace {
PathDebugView* g_pathDebugView = nullptr;
}

PathDebugView* PathDebugView::get()
{
    return g_pathDebugView;
}

void PathDebugView::install(PathDebugView* view)
{
    g_pathDebugView = view;
}

void showLastPath(const std::vector<Vector3>& centres)
{
    if (g_pathDebugView) g_pathDebugView->showLastPath(centres, PathDebugView::kLastPathColour);
}

}  // namespace AI::Path
