// The nine generators of the mixed show. Each takes the previous key code (unused) and returns
// the key that ended it: ESC, Space or Tab (strange also returns any other key of its wait).
#pragma once

namespace vf {
char hoppy(char);
char strange(char);
char zap2(char);
char swirl2(char);
char leafs(char);
char leafs2(char);
char zappo(char);
char mix3(char);
char circ(char);
}  // namespace vf
