// The stand-in server's entry point.
#include <cstdio>

int main(int, char**)
{
    std::puts("travonix-sandbox: not serving yet");
    return 0;
}
