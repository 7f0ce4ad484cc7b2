/*
 * Runs the polar plot form and passes its result on as the exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<polarplot::Form1>("polarplot", argc, argv);
}
