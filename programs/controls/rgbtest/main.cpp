/*
 * Starts the colour mixer under its program name; the shell's result becomes the exit status.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<rgbtest::Form1>("rgbtest", argc, argv);
}
