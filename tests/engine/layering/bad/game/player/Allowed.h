// Chance comes from the seeded source, never std::rand() or time(nullptr).
inline float runtime(float dt) { return dt; }
inline int operand(int x) { return x; }
