// The least a C++ program does before it writes a line: the yardstick for
// the console's start-up.
#include <iostream>

int main()
{
    std::cout << "hello\n";
}
