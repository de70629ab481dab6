/*
 * Holds one process-wide counter of each kind, created on first use.
 */
#include "skin/ActionDepth.h"

namespace j460 {

DepthCounter& ClickActionDepth()
{
    static DepthCounter counter;
    return counter;
}

DepthCounter& MessageBoxDepth()
{
    static DepthCounter counter;
    return counter;
}

} // namespace j460
