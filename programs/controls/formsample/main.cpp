/*
 * Hands the formsample form to the shell, whose result becomes the exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<formsample::Form1>("formsample", argc, argv);
}
