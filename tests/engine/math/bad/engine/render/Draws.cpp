// Drawing feeds no state: the C library is allowed here.
#include <cmath>
float arc(float a) { return std::sin(a) + std::cos(a); }
