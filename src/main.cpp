// Start-up of the program: the live PC services, then the program itself.
#include <cstdio>

int main() {
    std::puts("talmir: the terminal front-end is not built yet");
    return 0;
}
