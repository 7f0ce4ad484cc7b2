/*
 * Starts the cursorpick form as a program and returns its exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<cursorpick::Form1>("cursorpick", argc, argv);
}
