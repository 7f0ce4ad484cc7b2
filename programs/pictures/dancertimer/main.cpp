/*
 * Runs the timer-driven dance's form, with runForm's result as exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<dancertimer::Form1>("dancertimer", argc, argv);
}
