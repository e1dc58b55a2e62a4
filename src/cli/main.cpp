#include <cstdio>

int main() {
    std::fputs("zentrip-convert: not ready yet\n", stderr);
    return 2;
}
