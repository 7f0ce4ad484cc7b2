/*
 * Runs the staggering figure's form and returns runForm's result as exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<drunkshape::Form1>("drunkshape", argc, argv);
}
