// dydx: estimates the first derivative dy/dx of a sampled curve.
#include "tool/tool_start.h"

int main() {
    tool::start_tool();
}
