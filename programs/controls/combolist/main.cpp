/*
 * Runs Form1 under the name combolist; runForm's result is the exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<combolist::Form1>("combolist", argc, argv);
}
