/*
 * Runs the circledraw form as a program and returns its exit status.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<circledraw::Form1>("circledraw", argc, argv);
}
