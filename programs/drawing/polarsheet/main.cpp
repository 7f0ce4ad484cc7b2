/*
 * Starts the polarsheet form through the shell, whose result becomes the exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<polarsheet::Form1>("polarsheet", argc, argv);
}
