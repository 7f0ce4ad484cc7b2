/*
 * Runs the file browser form, passing the runner's result on as exit status.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<filemanager::Form1>("filemanager", argc, argv);
}
