/*
 * Hands the puzzle form to runForm, whose result becomes the exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<fifteen::Form1>("fifteen", argc, argv);
}
