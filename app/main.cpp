#include <cstdio>

int main() {
    std::puts("posewall");
    return 0;
}
