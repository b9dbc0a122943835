// Picks a spawn point.
inline int pickPoint(int count) { return std::rand() % count; }
