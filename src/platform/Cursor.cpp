#include "platform/Cursor.h"

namespace {
int gDisplayCount = 0;
} // namespace

int ShowCursor(bool show) {
    gDisplayCount += show ? 1 : -1;
    return gDisplayCount;
}

int CursorDisplayCount() { return gDisplayCount; }
