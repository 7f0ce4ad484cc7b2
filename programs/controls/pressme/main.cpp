/*
 * Hands the form type and the program name to the shell and returns its result as exit status.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<pressme::Form1>("pressme", argc, argv);
}
