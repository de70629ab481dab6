#!/usr/bin/env bash
# The bash completion of j460ctl as bash runs it: the candidates reach the
# command line escaped, and what j460ctl offers nothing for is left to files.
#   completion-test.sh FOLDER_OF_J460CTL COMPLETION_SCRIPT
set -uo pipefail
PATH="$1:$PATH"
source "$2"

passed=0
failed=0
# expect REPLY WORD...: the words as bash splits the command line, the last
# one being completed.
expect() {
    local expected=$1
    shift
    COMP_WORDS=(j460ctl "$@")
    COMP_CWORD=$#
    _j460ctl
    if [[ "${COMPREPLY[*]}" == "$expected" ]]; then
        passed=$((passed + 1))
    else
        echo "FAIL: j460ctl $*<TAB> gave [${COMPREPLY[*]}], expected [$expected]"
        failed=$((failed + 1))
    fi
}

expect "profile" pro
expect 'Flow\ by\ direction' set effect Fl
expect 'Flow\ by\ direction' set effect 'Flow\ by\ d'
expect 'Flow\ by\ direction' set effect '"Flow by'
expect "multicolour" set colour mul
expect "--json" --js
expect "" profile export 1 ""

echo "$passed passed, $failed failed"
((failed == 0))
