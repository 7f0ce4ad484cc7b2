/*
 * Runs the clock form and returns runForm's result as exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<clockprogram::Form1>("clock", argc, argv);
}
