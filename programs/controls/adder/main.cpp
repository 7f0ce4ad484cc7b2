/*
 * Hands adder's form to the shell's runner, whose result becomes the exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<adder::Form1>("adder", argc, argv);
}
