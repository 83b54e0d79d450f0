#include <string>
#include <vector>

#include "Zelvan.h"

// Passes the arguments after the program name to runZelvan and returns its exit code.
int main(int argc, char** argv) { return zv::tool::runZelvan(std::vector<std::string>(argv + 1, argv + argc)); }
