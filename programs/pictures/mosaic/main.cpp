/*
 * Runs the mosaic form and returns the program's exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<mosaic::Form1>("mosaic", argc, argv);
}
