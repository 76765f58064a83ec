#!/usr/bin/env bash
# The bash completion asks pedalo-cli for the tournaments where the command line has them: the
# data folder or the server it names, before the command or after it, but never the server that
# push copies to. pedalo-cli is a function here that records how it was called; bash-completion's
# helpers are reduced to what the completion uses of them.
#   check_completion.sh COMPLETION_FILE
set -u
# shellcheck source=/dev/null
source "$1"

_init_completion()
{
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
}
_filedir() { :; }

# The completion runs pedalo-cli in a subshell: the calls go to a file.
record=$(mktemp)
trap 'rm -f "$record"' EXIT
pedalo-cli()
{
    local IFS='|'
    printf '%s\n' "$*" >>"$record"
    printf 'Sportfest 2026\nZeltlager\n'
}

failed=0
# expect CALL WORD...: completing the last word calls pedalo-cli once, with CALL ("|" between its
# arguments).
expect()
{
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    : >"$record"
    _pedalo_cli
    local calls
    calls=$(<"$record")
    if [[ $calls != "$expected" ]]; then
        echo "completing '${*}': pedalo-cli was called as '$calls', not as '$expected'"
        failed=1
    fi
}

expect "databases" pedalo-cli list --db ""
expect "--data-folder|/srv/turniere|databases" pedalo-cli --data-folder /srv/turniere list --db ""
expect "--data-folder|/srv/turniere|databases" pedalo-cli list --data-folder=/srv/turniere --db ""
expect "--server|host=/tmp dbname=pedalo|databases" pedalo-cli --server '"host=/tmp dbname=pedalo"' list --db ""
expect "--server|host=/tmp dbname=pedalo|databases" pedalo-cli --server "'host=/tmp dbname=pedalo'" list --db ""
expect "--server|host=schule|databases" pedalo-cli list --server host=schule --db ""
expect "--server|host=schule|databases" pedalo-cli --server=host=schule list --db ""
expect "--server|host=schule dbname=pedalo|databases" pedalo-cli pull --server 'host=schule\ dbname=pedalo' --db ""
expect "--data-folder|/srv/turniere|databases" pedalo-cli --data-folder /srv/turniere push --server host=schule --db ""
# A value is an option's value, not the command.
expect "--completion-words|" pedalo-cli --wait 5 ""
expect "--completion-words|" pedalo-cli --server host=schule ""

# What pedalo-cli listed is offered, a name with a blank as one word.
expect "--server|host=schule|databases" pedalo-cli --server host=schule list --db Sp
if [[ "${COMPREPLY[*]-}" != "Sportfest 2026" ]]; then
    echo "offered '${COMPREPLY[*]-}', not 'Sportfest 2026'"
    failed=1
fi
exit $failed
