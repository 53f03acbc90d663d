// Placeholder entry point; the stand-in statistics server is built here.
#include <cstdio>
int main() { std::puts("statserver: not built yet"); return 1; }
