// The two escape-time explorers. Each keeps control until it returns the key that ended it.
#pragma once

namespace vf {
char mandel(char);
char cosh1(char);
}  // namespace vf
