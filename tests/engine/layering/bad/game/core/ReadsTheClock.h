#include <ctime>
#include <string>
