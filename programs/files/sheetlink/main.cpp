/*
 * Hands Main to the shell and returns its exit code.
 */
#include "Module1.h"

#include <shell.h>

int main(int argc, char** argv)
{
    return shell::run("sheetlink", sheetlink::Main, argc, argv);
}
