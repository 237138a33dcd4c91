#include <cstdio>

int main()
{
    std::fputs("morvik: the main window is not built yet.\n", stderr);
    return 1;
}
