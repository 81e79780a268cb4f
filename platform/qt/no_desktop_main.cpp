#include <cstdio>

int main() {
    std::fputs("ravireda: the X11 desktop backend is not there yet; run a scenario with build/ravireda-headless.\n", stderr);
    return 1;
}
