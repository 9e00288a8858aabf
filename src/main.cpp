// The Travonix application's entry point.
#include <cstdio>

int main(int, char**)
{
    std::puts("Travonix started");
    return 0;
}
