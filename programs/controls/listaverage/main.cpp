/*
 * Runs the listaverage form and passes the run's result back as exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<listaverage::Form1>("listaverage", argc, argv);
}
