/*
 * Runs the linesaver form as a program and returns its exit status.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<linesaver::Form1>("linesaver", argc, argv);
}
