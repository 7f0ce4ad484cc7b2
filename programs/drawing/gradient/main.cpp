/*
 * Runs the gradient form as a program and returns its exit status.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<gradient::Form1>("gradient", argc, argv);
}
