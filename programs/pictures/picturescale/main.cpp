/*
 * Runs the picturescale form and returns the program's exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<picturescale::Form1>("picturescale", argc, argv);
}
