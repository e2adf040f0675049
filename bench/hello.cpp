// The yardstick for start-up time and memory: the smallest C++ program that
// writes to the terminal through the standard library, built with the same
// compiler and flags as tarbik.
#include <iostream>

int main() {
    std::cout << "Hello, world!\n";
    return 0;
}
