/*
 * Hands the nested squares form to the shell and returns its result as the exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<nestedsquares::Form1>("nestedsquares", argc, argv);
}
